# Refuses the build when a pure layer includes a platform header.
#   cmake -DLAYER=<name> -DALLOWED=<regex> -DSTAMP=<file> -DFILES=<a;b;...> -P check_layering.cmake
# Every quoted include of FILES must match ALLOWED; the game and the pure
# console may see only the pure console's headers, never a terminal or sound one.
set(bad "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "${ALLOWED}")
      string(APPEND bad "\n  ${file}: includes \"${header}\"")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "${LAYER} must not include these headers:${bad}")
endif()
file(TOUCH "${STAMP}")
