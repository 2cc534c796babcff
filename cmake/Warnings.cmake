# Warnings for the project's own targets. Third-party headers are system
# headers and stay quiet.
function(korvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Adds a source folder only once it has its CMakeLists.txt, so that a
# subsystem can be laid out before its code arrives.
function(korvel_optional_subdirectory dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endfunction()
