# Refuses the build when a layer includes what it must not.
#   cmake -DLAYER=<folder/> -DALLOWED=<regex> [-DPURE=PURE] -DSTAMP=<file> -DFILES=<a;b;...> -P check_layering.cmake
# Every quoted include of FILES must match ALLOWED, so a layer sees only the
# layers below it and never app/. A PURE layer (the console core and the
# game) may also include no system header: of the angle-bracket includes,
# only the C++ library's own (<array>, <cstdint>: no ".h", no folder).
set(bad "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+[\"<]")
  foreach(line IN LISTS includes)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "${ALLOWED}")
        string(APPEND bad "\n  ${file}: includes \"${header}\"")
      endif()
    elseif(PURE AND line MATCHES "^[ \t]*#[ \t]*include[ \t]+<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "^[a-z_]+$")
        string(APPEND bad "\n  ${file}: includes <${header}>")
      endif()
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "${LAYER} must not include these headers:${bad}")
endif()
file(TOUCH "${STAMP}")
