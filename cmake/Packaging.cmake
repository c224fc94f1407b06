# The Debian package, made by scripts/package.sh (cpack -G DEB on a Release tree).
# It installs under /usr: the program in /usr/lib/zelvio, links in /usr/bin, the
# menu entry, metainfo, thumbnailer, icons, document types and manual pages in
# /usr/share. The desktop, MIME and icon caches are refreshed by the file triggers
# of desktop-file-utils, shared-mime-info and gtk-update-icon-cache, so the package
# has no maintainer scripts. lintian at -I -E --pedantic finds nothing to report
# (scripts/package.sh fails when it does) but what packaging/lintian-overrides
# sets aside, each for a reason:
# - executable-in-usr-lib (an experimental tag): the programs stay in
#   /usr/lib/zelvio, the package's private folder that Debian policy allows,
#   because they find their modules, pictures and help beside themselves; users
#   start them through the links in /usr/bin.
# - package-contains-documentation-outside-usr-share-doc: /usr/share/zelvio/Help
#   holds the program's own help pages, which its Help menu opens, not the
#   package's documentation (that is /usr/share/doc/zelvio and the manual pages).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvio)
set(CPACK_PACKAGE_VENDOR Torvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "microscope camera viewer and picture annotation")
set(CPACK_PACKAGE_DESCRIPTION
    "Zelvio shows the live picture of a USB eyepiece camera, captures still
images and video clips into a library folder, and opens a picture as a
document to correct, annotate, calibrate with a scale bar, measure and count
objects on. The interface is in French or English.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Torvane <zelvio@torvane.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries it links, found by dpkg-shlibdeps, then what it loads at run time:
# Qt's window-system and picture plug-ins and translations, and GStreamer's
# plug-ins for the camera, recording and playback. On Debian 12 the X11 plug-in
# (libqxcb.so) comes with libqt6gui6, and qt6-qpa-plugins holds only VNC and
# TUIO; the Wayland one is qt6-wayland, which Qt picks by itself in a Wayland
# session, so it is recommended (X11 through XWayland works without it).
#
# CPack's own dependency scan is off: it asks for ldconfig in postinst and postrm
# for any shared object under /usr/lib/*/, our private modules in /usr/lib/zelvio
# included, which leaves the package in the "rc" state once removed. The same
# dpkg-shlibdeps run is made at packaging time by cmake/DebianDepends.cmake.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(ZELVIO_RUNTIME_DEPENDS
    "libqt6gui6, qt6-image-formats-plugins, qt6-translations-l10n, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, hicolor-icon-theme")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake CONTENT "
set(ZELVIO_SHLIBDEPS_FILES \"$<TARGET_FILE:zelvio>;$<TARGET_FILE:zelvio-tool>;$<TARGET_FILE:zelvio-tool-media>;$<TARGET_FILE:zelvio_gst>;$<TARGET_FILE:zelvio_libav>\")
set(ZELVIO_RUNTIME_DEPENDS \"${ZELVIO_RUNTIME_DEPENDS}\")
set(ZELVIO_SHLIBDEPS_TREE \"${CMAKE_BINARY_DIR}/shlibdeps\")
include(${PROJECT_SOURCE_DIR}/cmake/DebianDepends.cmake)
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
include(CPack)
