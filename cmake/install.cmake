# Where `cmake --install` puts the game: the binary, its man page in section 6,
# the desktop entry, the README, copyright and changelog, and the SSH hosting
# recipe as an example. A Debian package installs the binary into games/
# (-DCMAKE_INSTALL_BINDIR=games).
include(GNUInstallDirs)
find_program(GZIP_PROGRAM gzip REQUIRED)

# Compressed without a name or time stamp, so the same sources give the same bytes.
function(leso_gzip source output)
  set(plain ${PROJECT_BINARY_DIR}/packaging/${output})
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${GZIP_PROGRAM} -9nf ${plain}
    DEPENDS ${source}
    COMMENT "Compressing ${output}"
    VERBATIM)
  set(LESO_GZIPPED ${LESO_GZIPPED} ${plain}.gz PARENT_SCOPE)
endfunction()

set(LESO_GZIPPED "")
configure_file(packaging/lesogoryevka.6.in ${PROJECT_BINARY_DIR}/generated/lesogoryevka.6 @ONLY)
leso_gzip(${PROJECT_BINARY_DIR}/generated/lesogoryevka.6 lesogoryevka.6)
leso_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
add_custom_target(packaging_files ALL DEPENDS ${LESO_GZIPPED})

install(TARGETS lesogoryevka RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/packaging/lesogoryevka.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/lesogoryevka.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES README.md packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The recipe for hosting the game over SSH, as an example for the operator;
# the scripts that its sshd settings name, where those settings find them.
install(FILES packaging/ssh/lesogoryevka.conf packaging/ssh/add-play-account packaging/ssh/remove-play-account
              packaging/ssh/banner packaging/ssh/lesogoryevka-players.slice.conf docs/ssh-hosting.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/ssh)
install(PROGRAMS packaging/ssh/play-session packaging/ssh/remove-play-account
        DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/${PROJECT_NAME})
