# The Debian package, made by scripts/package.sh (cpack -G DEB on a Release tree).
# It installs under /usr: the program in /usr/lib/zelvio, links in /usr/bin, the
# menu entry, icons and document types in /usr/share. The desktop, MIME and icon
# caches are refreshed by the file triggers of desktop-file-utils, shared-mime-info
# and gtk-update-icon-cache, so the package needs no maintainer scripts.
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
# plug-ins for the camera, recording and playback.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-image-formats-plugins, qt6-translations-l10n, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
