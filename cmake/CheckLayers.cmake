cmake_policy(SET CMP0057 NEW)
# Run by ctest: proves the layers hold.
#   -DSOURCE_DIR=src -DMODEL=a,b -DPROMPTS=p         each folder includes only its own
#   -DUI=c,d -DMEDIA=e                               layer and the ones below it (the
#                                                    prompts sit on the model, under the
#                                                    windows, so only the windows and the
#                                                    application object ask the user;
#   -DENGINE=f                                       the windows sit above the media engine's
#                                                    GStreamer-free side, the engine on
#                                                    GStreamer beside them; a listed
#                                                    two-part folder such as videopage
#                                                    counts apart from video)
#   -DMODEL_ONLY=prog1,prog2 -DREADELF=...            those programs do not load the
#                                                    widgets, printing or media libraries,
#                                                    nor OpenCV (the picture-series module's)
#   -DLATE_MEDIA=prog3                               those load no GStreamer, GObject or
#                                                    OpenCV before they load its module
foreach(list MODEL PROMPTS UI MEDIA ENGINE MODEL_ONLY LATE_MEDIA)
  string(REPLACE "," ";" ${list} "${${list}}")
endforeach()
if(NOT MODEL OR NOT PROMPTS OR NOT UI OR NOT MODEL_ONLY)
  message(FATAL_ERROR "Layering check: the layers' folders and programs are not given")
endif()
set(failures "")

function(allowed_for folder out)
  if(folder IN_LIST MODEL)
    set(${out} ${MODEL} PARENT_SCOPE)
  elseif(folder IN_LIST PROMPTS)
    set(${out} ${MODEL} ${PROMPTS} PARENT_SCOPE)
  elseif(folder IN_LIST UI)
    set(${out} ${MODEL} ${MEDIA} ${PROMPTS} ${UI} PARENT_SCOPE)
  elseif(folder IN_LIST MEDIA)
    set(${out} ${MODEL} ${MEDIA} PARENT_SCOPE)
  elseif(folder IN_LIST ENGINE)
    set(${out} ${MODEL} ${MEDIA} ${ENGINE} PARENT_SCOPE)
  elseif(folder STREQUAL "cli")
    set(${out} ${MODEL} cli PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The folder a path belongs to: its first component, or its first two when they
# name a layer's folder (videopage is a window folder inside the engine's).
function(folder_of path out)
  string(REGEX MATCH "^[a-z]+/[a-z]+/" nested "${path}")
  string(REGEX REPLACE "/$" "" nested "${nested}")
  if(nested AND (nested IN_LIST MODEL OR nested IN_LIST UI OR nested IN_LIST MEDIA OR nested IN_LIST ENGINE))
    set(${out} ${nested} PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" first "${path}")
    set(${out} ${first} PARENT_SCOPE)
  endif()
endfunction()

if(SOURCE_DIR)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*/*.h ${SOURCE_DIR}/*/*.cpp)
  foreach(file ${files})
    # The application object sits on top of everything, whatever its folder.
    if(file MATCHES "^frame/CSorvikApp\\.")
      continue()
    endif()
    folder_of(${file} folder)
    allowed_for(${folder} allowed)
    if(NOT allowed)
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header ${line})
      folder_of(${header} target)
      if(NOT target IN_LIST allowed OR header MATCHES "^frame/CSorvikApp\\.")
        string(APPEND failures "  ${file} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
endif()

foreach(program ${MODEL_ONLY})
  execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(APPEND failures "  cannot read ${program}\n")
    continue()
  endif()
  string(REGEX MATCHALL "\\[(libQt6Widgets|libQt6PrintSupport|libgst|libav|libopencv)[^]]*\\]" upward "${dynamic}")
  if(upward)
    string(APPEND failures "  ${program} loads ${upward}\n")
  endif()
  if(NOT dynamic MATCHES "libQt6Core")
    string(APPEND failures "  ${program}: no Qt in its link line, the check reads nothing\n")
  endif()
endforeach()

foreach(program ${LATE_MEDIA})
  execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
  string(REGEX MATCHALL "\\[(libgst|libgobject|libopencv)[^]]*\\]" early "${dynamic}")
  if(NOT result EQUAL 0 OR NOT dynamic MATCHES "libQt6Core")
    string(APPEND failures "  cannot read ${program}\n")
  elseif(early)
    string(APPEND failures "  ${program} loads ${early} at start\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Layering broken:\n${failures}")
endif()
