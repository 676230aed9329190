# The Linux install: the program and its dialog module (installed where they are built), the link
# and the settings page that XScreenSaver and xsecurelock look for, the theme of the MATE and XFCE
# screen savers, the command that adds kivsaver to a user's XScreenSaver list, the menu entry of
# the settings dialog, the icon and the manual pages. The replay tool is a developer's tool and is
# not installed.
set(linux_dir ${CMAKE_CURRENT_SOURCE_DIR}/linux)

install(PROGRAMS ${linux_dir}/kivsaver-add-to-xscreensaver DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${linux_dir}/kivsaver.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${linux_dir}/kivsaver.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${linux_dir}/icons/kivsaver-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kivsaver.png)
endforeach()

# GNOME Shell's extension, made for both generations of the shell's extensions (43 and 44 load
# scripts, 45 and later modules) in gnome-extension/GENERATION/kivsaver@kivsaver of the build.
set(gnome_source ${CMAKE_CURRENT_SOURCE_DIR}/gnome)
file(GLOB gnome_sources CONFIGURE_DEPENDS ${gnome_source}/*.js ${gnome_source}/kivsaver@kivsaver/*
  ${gnome_source}/kivsaver@kivsaver/schemas/*)
set(gnome_made "")
foreach(generation 43 45)
  set(made ${CMAKE_BINARY_DIR}/gnome-extension/${generation}/kivsaver@kivsaver)
  add_custom_command(OUTPUT ${made}/extension.js
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${gnome_source}/kivsaver@kivsaver -DOUTPUT=${made}
      -DGENERATION=${generation} -P ${gnome_source}/make_extension.cmake
    DEPENDS ${gnome_sources} ${gnome_source}/make_extension.cmake VERBATIM)
  list(APPEND gnome_made ${made}/extension.js)
endforeach()
add_custom_target(kiv_gnome_extension ALL DEPENDS ${gnome_made})

# Both generations are installed in share/kivsaver/gnome-shell/GENERATION, and the shell's folder
# of extensions gets a link to one: the generation of the GNOME Shell the build sits beside
# (Debian 12: 43), or 45 without one. The Debian package sets the link again when it is
# configured and whenever gnome-shell is installed or upgraded (debian/postinst and its trigger),
# so the one package serves GNOME 43 to 48. The settings' schema goes where GLib compiles the
# installed ones (Debian's package triggers do that on install; `glib-compile-schemas` after a
# plain install).
set(KIV_GNOME_SHELL_GENERATION "" CACHE STRING
  "GNOME Shell extensions' generation linked on install: 43 (GNOME 43, 44) or 45 (45 and later)")
set(gnome_generation ${KIV_GNOME_SHELL_GENERATION})
if(NOT gnome_generation)
  set(gnome_generation 45)
  find_program(kiv_gnome_shell gnome-shell)
  if(kiv_gnome_shell)
    execute_process(COMMAND ${kiv_gnome_shell} --version OUTPUT_VARIABLE gnome_version)
    if(gnome_version MATCHES "GNOME Shell ([0-9]+)" AND CMAKE_MATCH_1 LESS 45)
      set(gnome_generation 43)
    endif()
  endif()
endif()
set(kiv_gnome_forms_dir ${CMAKE_INSTALL_DATADIR}/kivsaver/gnome-shell)
foreach(generation 43 45)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/gnome-extension/${generation}/kivsaver@kivsaver
    DESTINATION ${kiv_gnome_forms_dir}/${generation} PATTERN schemas EXCLUDE)
endforeach()
file(CREATE_LINK ../../kivsaver/gnome-shell/${gnome_generation}/kivsaver@kivsaver
  ${CMAKE_CURRENT_BINARY_DIR}/gnome-extension-link SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gnome-extension-link
  DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions RENAME kivsaver@kivsaver)
install(FILES
  ${gnome_source}/kivsaver@kivsaver/schemas/org.gnome.shell.extensions.kivsaver.gschema.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/glib-2.0/schemas)

# XScreenSaver puts its savers in libexec/xscreensaver: a relative link there to the program
# holds under any prefix.
set(kiv_saver_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_BINDIR BASE_DIRECTORY ${kiv_saver_dir}
  OUTPUT_VARIABLE kiv_bindir_from_saver_dir)
file(CREATE_LINK ${kiv_bindir_from_saver_dir}/kivsaver ${CMAKE_CURRENT_BINARY_DIR}/kivsaver-link
  SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kivsaver-link DESTINATION ${kiv_saver_dir}
  RENAME kivsaver)

# The theme that the MATE and XFCE screen savers list. They run a theme only from their folders
# of savers, XScreenSaver's among them, so it starts the saver by the full path of the link above
# under the prefix of the install, known only when installing (CPack installs under its own). It is
# written in place, so that installs running side by side never share a file.
# Its OnlyShowIn keeps it out of other desktops' menus, which list every entry below
# share/applications.
install(CODE "
  set(kiv_saver_link \"\${CMAKE_INSTALL_PREFIX}/${kiv_saver_dir}/kivsaver\")
  set(kiv_theme
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/screensavers/kivsaver.desktop\")
  message(STATUS \"Installing: \${kiv_theme}\")
  # Its folder and the file get the modes that install gives, not the umask of whoever installs
  # or packs, nor the mode of the checkout's file.
  get_filename_component(kiv_theme_dir \"\${kiv_theme}\" DIRECTORY)
  if(NOT EXISTS \"\${kiv_theme_dir}\")
    file(MAKE_DIRECTORY \"\${kiv_theme_dir}\")
    file(CHMOD \"\${kiv_theme_dir}\" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
  configure_file(\"${linux_dir}/kivsaver-theme.desktop.in\" \"\${kiv_theme}\" @ONLY
    NO_SOURCE_PERMISSIONS)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${kiv_theme}\")")

# Manual pages compressed, as Debian wants them and man reads them anywhere.
set(kiv_man_pages "")
foreach(page kivsaver.1 kivsaver-add-to-xscreensaver.1)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9 -n -c ${linux_dir}/${page} > ${compressed}
    DEPENDS ${linux_dir}/${page} VERBATIM)
  list(APPEND kiv_man_pages ${compressed})
endforeach()
add_custom_target(kiv_man_pages ALL DEPENDS ${kiv_man_pages})
install(FILES ${kiv_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence is the Debian package's copyright file; the changelog of this release.
configure_file(linux/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(kiv_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A stripping install (CPack's) also drops the compilers' version notes, which Debian does not
# want in a package's binaries.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(binary \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:kivsaver>\"
        \"${kiv_dialog_module_dir}/$<TARGET_FILE_NAME:kivsaver-dialog>\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the kivsaver authors <kivsaver@example.org>")
# The hosts that start the saver: XScreenSaver or xsecurelock on X11, swayidle on Wayland, GNOME
# Shell through the extension the package brings.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xsecurelock, swayidle, gnome-shell")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"kivsaver fills the screen with an endless run of coloured figures:
two-frequency curves drawn in smoothly cycling colours, each shrinking from
the whole screen to a point or growing back out to it. It runs by itself
(kivsaver /s, for idle launchers such as xss-lock, xautolock and swayidle) or
hosted by XScreenSaver, xsecurelock and the MATE screen saver, and has a small
settings dialog for the line width and the drawing mode.

Warning: the saver flashes, many figures a second with strong changes of
brightness.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${linux_dir}/debian/postinst ${linux_dir}/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
