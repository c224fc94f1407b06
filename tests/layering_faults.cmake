# The layering check on a small tree of its own, which holds one include of each kind
# it must refuse beside ones it must let through: it has to fail, naming each fault
# and none of the rest.
#   -DCHECK=cmake/CheckLayers.cmake -DWORK=scratch-folder -DWIDGET_HEADERS=dirs
file(REMOVE_RECURSE ${WORK})
function(source path)
  set(text "")
  foreach(header ${ARGN})
    string(APPEND text "#include ${header}\n")
  endforeach()
  file(WRITE ${WORK}/src/${path} "${text}")
endfunction()
source(low/Low.h "<QImage>")
source(high/High.h "\"low/Low.h\"")
source(low/Up.cpp "\"high/High.h\"")
source(low/Widget.cpp "<QWidget>")
source(high/Print.cpp "<QtPrintSupport/QPrinter>")
source(med/Media.h "\"high/High.h\"")
source(med/eng/Engine.h "\"med/Media.h\"")
source(base/Base.h "<QWidget>" "\"med/Media.h\"")
source(page/Page.h "\"base/Base.h\"" "<QDialog>")
source(base/Up.cpp "\"page/Page.h\"")
source(page/Top.cpp "\"top/Main.h\"")
source(page/Engine.cpp "\"med/eng/Engine.h\"")
source(top/Main.h "\"page/Page.h\"" "\"med/eng/Engine.h\"")
source(stray/Stray.cpp "\"low/Low.h\"")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK}/src -DMODEL=low,high -DPROMPTS=ask
                        -DUI=base,page -DMEDIA=med -DENGINE=med/eng -DTOP=top
                        -DWIDGET_HEADERS=${WIDGET_HEADERS} -DMODEL_ONLY=${WORK}/none -DREADELF=readelf
                        -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE ${WORK})
set(problems "")
if(result EQUAL 0)
  string(APPEND problems "the check passed\n")
endif()
foreach(fault "low/Up.cpp includes high/High.h" "base/Up.cpp includes page/Page.h"
              "page/Top.cpp includes top/Main.h" "page/Engine.cpp includes med/eng/Engine.h"
              "top/Main.h includes med/eng/Engine.h" "low/Widget.cpp includes <QWidget>"
              "high/Print.cpp includes <QtPrintSupport/QPrinter>" "stray/ is in no layer"
              "cannot read ${WORK}/none")
  string(FIND "${out}" "${fault}" at)
  if(at EQUAL -1)
    string(APPEND problems "not refused: ${fault}\n")
  endif()
endforeach()
foreach(allowed "High.h includes" "Media.h includes" "Engine.h includes med/Media.h" "Base.h includes"
                "Page.h includes" "Main.h includes page/" "Stray.cpp includes")
  string(FIND "${out}" "${allowed}" at)
  if(NOT at EQUAL -1)
    string(APPEND problems "refused wrongly: ${allowed}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}The check said:\n${out}")
endif()
