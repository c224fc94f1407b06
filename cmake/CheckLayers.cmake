cmake_policy(SET CMP0057 NEW)
# Run by ctest: proves the layers hold. Each layer's folders come as a comma-separated list.
#   -DSOURCE_DIR=src
#   -DMODEL=a,b,...      the model, bottom up: each folder includes only its own and the
#                        ones listed before it, so that every include points down
#   -DPROMPTS=p          on the model: how the windows' commands ask the user, so only the
#                        windows and the top include the prompts
#   -DMEDIA=e            the media engine as the windows see it, on the model
#   -DENGINE=f           the engine on GStreamer (a two-part folder such as video/gst counts
#                        apart from video), on the media side; only the engine includes it
#   -DUI=c,d,...         the windows, bottom up as the model, on the model, the media side
#                        and the prompts
#   -DTOP=g              the main window and the application object that puts everything
#                        together: they include all but the engine, and nothing includes them
#                        cli/, the companion's commands, sits on the model; a folder in no
#                        layer fails the check
#   -DWIDGET_HEADERS=dirs  Qt's Widgets and PrintSupport header folders: nothing below the
#                        windows includes a header of theirs
#   -DMODEL_ONLY=prog1,prog2 -DREADELF=...  those programs do not load the widgets, printing
#                        or media libraries, nor OpenCV (the picture-series module's)
#   -DLATE_MEDIA=prog3   those load no GStreamer, GObject or OpenCV before they load its module
foreach(list MODEL PROMPTS UI MEDIA ENGINE TOP WIDGET_HEADERS MODEL_ONLY LATE_MEDIA)
  string(REPLACE "," ";" ${list} "${${list}}")
endforeach()
if(NOT MODEL OR NOT PROMPTS OR NOT UI OR NOT TOP OR NOT MODEL_ONLY)
  message(FATAL_ERROR "Layering check: the layers' folders and programs are not given")
endif()
set(failures "")

# The folders of a bottom-up list up to folder, folder included.
function(up_to list folder out)
  set(result "")
  foreach(entry ${${list}})
    list(APPEND result ${entry})
    if(entry STREQUAL folder)
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(allowed_for folder out)
  if(folder IN_LIST MODEL)
    up_to(MODEL ${folder} below)
    set(${out} ${below} PARENT_SCOPE)
  elseif(folder IN_LIST PROMPTS)
    set(${out} ${MODEL} ${PROMPTS} PARENT_SCOPE)
  elseif(folder IN_LIST UI)
    up_to(UI ${folder} below)
    set(${out} ${MODEL} ${MEDIA} ${PROMPTS} ${below} PARENT_SCOPE)
  elseif(folder IN_LIST MEDIA)
    set(${out} ${MODEL} ${MEDIA} PARENT_SCOPE)
  elseif(folder IN_LIST ENGINE)
    set(${out} ${MODEL} ${MEDIA} ${ENGINE} PARENT_SCOPE)
  elseif(folder IN_LIST TOP)
    set(${out} ${MODEL} ${MEDIA} ${PROMPTS} ${UI} ${TOP} PARENT_SCOPE)
  elseif(folder STREQUAL "cli")
    set(${out} ${MODEL} cli PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The folder a path belongs to: its first component, or its first two when they
# name a layer's folder (video/gst is the engine, inside the media side's folder).
function(folder_of path out)
  string(REGEX MATCH "^[a-z]+/[a-z]+/" nested "${path}")
  string(REGEX REPLACE "/$" "" nested "${nested}")
  if(nested AND (nested IN_LIST MODEL OR nested IN_LIST UI OR nested IN_LIST MEDIA OR nested IN_LIST ENGINE
                 OR nested IN_LIST TOP))
    set(${out} ${nested} PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" first "${path}")
    set(${out} ${first} PARENT_SCOPE)
  endif()
endfunction()

# The window headers by the names that code includes (<QWidget>, <QtWidgets/QWidget>).
set(widget_headers "")
foreach(dir ${WIDGET_HEADERS})
  file(GLOB names RELATIVE ${dir} ${dir}/Q*)
  list(APPEND widget_headers ${names})
endforeach()
if(WIDGET_HEADERS AND NOT widget_headers)
  message(FATAL_ERROR "Layering check: no Qt headers in ${WIDGET_HEADERS}")
endif()

if(SOURCE_DIR)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*/*.h ${SOURCE_DIR}/*/*.cpp)
  set(unlayered "")
  foreach(file ${files})
    folder_of(${file} folder)
    allowed_for(${folder} allowed)
    if(NOT allowed)
      if(NOT folder IN_LIST unlayered)
        list(APPEND unlayered ${folder})
        string(APPEND failures "  ${folder}/ is in no layer\n")
      endif()
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header ${line})
      folder_of(${header} target)
      if(NOT target IN_LIST allowed)
        string(APPEND failures "  ${file} includes ${header}\n")
      endif()
    endforeach()
    if(NOT folder IN_LIST UI AND NOT folder IN_LIST TOP)
      file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
      foreach(line ${includes})
        string(REGEX REPLACE "^[^<]*<([^>]*)>.*" "\\1" header ${line})
        string(REGEX REPLACE "^Qt(Widgets|PrintSupport)/" "" name ${header})
        if(NOT name STREQUAL header OR name IN_LIST widget_headers)
          string(APPEND failures "  ${file} includes <${header}>, a window header\n")
        endif()
      endforeach()
    endif()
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
