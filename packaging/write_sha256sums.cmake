# Run by CPack once the packages are made: SHA256SUMS beside them, in the format of sha256sum,
# so that `sha256sum -c SHA256SUMS` checks every package of the build.
set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 ${package} hash)
  cmake_path(GET package FILENAME name)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${sums}")
