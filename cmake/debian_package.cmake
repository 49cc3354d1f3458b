# The Debian package of what `cmake --install` puts in place: `cpack -G DEB` in the build folder
# writes talven_<version>-1_<arch>.deb. The libraries it needs are found by dpkg-shlibdeps;
# the Qt plugins it loads at run time are named here, since no library names them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talven)
set(CPACK_PACKAGE_VENDOR TALVEN)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "wykresy sprzedaży i zestawienia dla agencji ubezpieczeniowej")
# The summary is the first line; CPack indents the rest and marks the empty lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Dwa programy biura agencji ubezpieczeniowej, które czytają tabele programu
KALMOR z folderu danych agencji i nigdy ich nie zmieniają:

 * wykresy: sprzedaż agencji na wykresach (przypis, inkaso, liczba polis),
   do raportu HTML, dokumentu Word, skoroszytu, obrazu lub na wydruk;
 * ridarud: własne zestawienia z tabel agencji do arkusza, dokumentu Word,
   korespondencji seryjnej, tabeli z sumami lub na wydruk.

Programy wykresy-cli i ridarud-cli robią to samo z wiersza poleceń.")
set(TALVEN_PACKAGE_MAINTAINER "Zespół TALVEN <talven@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALVEN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX ${TALVEN_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 platform plugin and the TIFF picture writer; Wayland's platform plugin, Polish texts
# in Qt's own dialogs and the metric twins of the fonts the documents and the printed report
# name (Carlito for Calibri, Liberation for Arial and Times New Roman): the columns are measured
# with them, and a word processor without them draws wider text that breaks values in cells.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, qt6-translations-l10n, fonts-crosextra-carlito, fonts-liberation2")
include(CPack)
