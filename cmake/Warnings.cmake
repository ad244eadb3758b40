# Project-wide warning flags, applied to our own targets only.
function(tolvarn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-unused-parameter)
  if(TOLVARN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
