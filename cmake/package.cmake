# The Debian package, made by CPack from the install rules (tools/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small Russian text role-playing game for the terminal")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "Lesogoryevka maintainers <maintainers@users.noreply.c-seed-1577ba12.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; CPack puts the summary above it.
set(CPACK_PACKAGE_DESCRIPTION "Walk a green @ through a village drawn in text on an 80x25 colour screen,
find the plate of porridge before hunger kills you, and fight the orc
governor in a duel of blows and guards that ends with a tune. Every text
is in Russian; every command is a short line typed at a prompt.")
# Depends: the libraries the binary links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound library may be loaded only at run time, where shlibdeps cannot see
# it; without it the tunes keep their timing in silence, so it is recommended
# rather than required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
# On purge the package takes away what the SSH recipe put on the host: the
# postrm is remove-play-account itself, which knows dpkg's arguments.
configure_file(${PROJECT_SOURCE_DIR}/packaging/ssh/remove-play-account ${PROJECT_BINARY_DIR}/debian/postrm COPYONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/postrm)
include(CPack)
