# Run by CPack once the packages are made, before their SHA256SUMS: CPack gives the members of a
# Debian package (debian-binary, control.tar.gz, data.tar.gz) the modes that the packer's umask
# gave its work files, rw-rw-r-- at umask 002. This sets each member's mode to rw-r--r--, as
# dpkg-deb writes it, so that the package is the same whoever packs it. A member's header is 60
# bytes of text: its mode in octal at byte 40, its size in decimal at byte 48; a member of odd
# size is followed by one byte of padding.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} package_size)
  file(READ ${package} magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  set(header 8)
  while(header LESS package_size)
    math(EXPR mode_at "${header} + 40")
    math(EXPR size_at "${header} + 48")
    file(READ ${package} member_size OFFSET ${size_at} LIMIT 10)
    string(STRIP "${member_size}" member_size)
    execute_process(
      COMMAND printf "%-8s" 100644
      COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
