cmake_minimum_required(VERSION 3.25)
# Run by ctest: installs the build into a scratch prefix and checks it as a desktop
# would see it.
#   -DBUILD_DIR=build -DPREFIX=scratch -DVERSION=x.y
# Prints "SKIPPED:" and stops when a checking tool is missing (they come with
# scripts/setup.sh).
foreach(var BUILD_DIR PREFIX VERSION)
  if(NOT ${var})
    message(FATAL_ERROR "Install tree check: ${var} is not given")
  endif()
endforeach()
foreach(tool desktop-file-validate xmllint update-mime-database)
  string(MAKE_C_IDENTIFIER ${tool} var)
  find_program(${var} ${tool})
  if(NOT ${var})
    message("SKIPPED: ${tool} is not installed (Debian package listed in scripts/setup.sh)")
    return()
  endif()
endforeach()

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

# run(OUT_VAR command...): runs the command, its output in OUT_VAR; a failure is recorded.
function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out} "${stdout}${stderr}" PARENT_SCOPE)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    set(failures "${failures}  ${command} exited with ${rc}: ${stdout}${stderr}\n" PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(out ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
if(failures)
  message(FATAL_ERROR "Install failed:\n${failures}")
endif()
set(share ${PREFIX}/share)

# The programs, with Images/ and Help/ beside the real executable, reached from bin/.
foreach(file lib/zelvio/zelvio lib/zelvio/zelvio-tool lib/zelvio/libzelvio_gst.so lib/zelvio/libzelvio_libav.so
             lib/zelvio/libzelvio_opencv.so lib/zelvio/Images/zelvio.png
             lib/zelvio/Help/fr/index.htm lib/zelvio/Help/en/index.htm)
  if(NOT EXISTS ${PREFIX}/${file})
    fail("${file} is not installed")
  endif()
endforeach()
foreach(program zelvio zelvio-tool)
  if(NOT IS_SYMLINK ${PREFIX}/bin/${program})
    fail("bin/${program} is not a link")
    continue()
  endif()
  file(REAL_PATH ${PREFIX}/bin/${program} target)
  file(REAL_PATH ${PREFIX}/lib/zelvio/${program} expected)
  if(NOT target STREQUAL expected)
    fail("bin/${program} leads to ${target}")
  endif()
  run(out ${PREFIX}/bin/${program} --version)
  string(TOLOWER "${out}" lower)
  if(NOT lower MATCHES "^${program} ${VERSION}\n")
    fail("bin/${program} --version printed: ${out}")
  endif()
endforeach()

# The window starts from the link and quits once drawn, with settings kept in the
# scratch prefix. Leaks are the test suites' business: in a sanitizer build only
# the start counts here.
set(home ${PREFIX}/home)
file(MAKE_DIRECTORY ${home})
run(out ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ZELVIO_QUIT_AFTER_FIRST_PAINT=1 HOME=${home}
        "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0"
        XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share XDG_CACHE_HOME=${home}/.cache
        ${PREFIX}/bin/zelvio)

# The menu entry, valid, naming only types the MIME database knows.
set(entry ${share}/applications/zelvio.desktop)
run(out ${desktop_file_validate} ${entry})
if(out)
  message("desktop-file-validate: ${out}")
endif()

run(out ${xmllint} --noout ${share}/mime/packages/zelvio.xml)
run(out ${update_mime_database} ${share}/mime)
foreach(type application/x-zelvio-document application/x-zelvio-legacy-document)
  if(NOT EXISTS ${share}/mime/${type}.xml)
    fail("update-mime-database made no ${type}")
  endif()
endforeach()
file(STRINGS ${share}/mime/globs2 globs)
foreach(glob "application/x-zelvio-document:\\*\\.zelv" "application/x-zelvio-legacy-document:\\*\\.tvi")
  if(NOT globs MATCHES "${glob}")
    fail("no glob ${glob} in the MIME database")
  endif()
endforeach()
file(STRINGS ${share}/mime/types known_types)
if(EXISTS /usr/share/mime/types)
  file(STRINGS /usr/share/mime/types system_types)
  list(APPEND known_types ${system_types})
endif()
file(STRINGS ${entry} mime_line REGEX "^MimeType=")
string(REGEX REPLACE "^MimeType=" "" entry_types "${mime_line}")
string(REPLACE "\\;" ";" entry_types "${entry_types}")
foreach(type ${entry_types})
  if(type AND NOT type IN_LIST known_types)
    fail("the desktop entry names ${type}, which no MIME database knows")
  endif()
endforeach()

# A document is known by its name and, renamed, by its first bytes, where GIO is
# there to ask.
find_program(gio gio)
if(gio)
  foreach(name probe.zelv probe-without-extension)
    file(WRITE ${PREFIX}/${name} "<Zelvio>\n<image><size>4</size></image>\n</Zelvio>\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${share}:/usr/share
                            ${gio} info -a standard::content-type ${PREFIX}/${name}
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT out MATCHES "content-type: application/x-zelvio-document")
      fail("GIO does not take ${name} for a Zelvio document: ${out}")
    endif()
  endforeach()
endif()

# Every size of the icon, each a PNG of that many pixels.
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${share}/icons/hicolor/${size}x${size}/apps/zelvio.png)
  if(NOT EXISTS ${png})
    fail("no ${size} px icon")
    continue()
  endif()
  file(READ ${png} head LIMIT 24 HEX)
  # Signature, IHDR length and name, then width and height as big-endian words.
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" hex_size ${hex_size})
  string(LENGTH ${hex_size} digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT 0 ${pad} zeros)
  set(word ${zeros}${hex_size})
  if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452${word}${word}")
    fail("the ${size} px icon is not a ${size} x ${size} PNG (${head})")
  endif()
endforeach()
run(out ${xmllint} --noout ${share}/icons/hicolor/scalable/apps/zelvio.svg)

if(failures)
  message(FATAL_ERROR "Install tree in ${PREFIX}:\n${failures}")
endif()
message("Install tree in ${PREFIX} checked")
