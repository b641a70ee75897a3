# cmake -DBUILD=<build dir> -DBASE=<Gyrandel-x.y.z-win32> -P check_packages.cmake
# Builds the release packages from the build as it is (the package target without its build
# step) and checks what they hold: the zip's members, SHA256SUMS against both files.
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} --config CPackConfig.cmake WORKING_DIRECTORY ${BUILD}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed")
endif()
foreach(f ${BASE}.zip ${BASE}.msi SHA256SUMS)
  if(NOT EXISTS ${BUILD}/${f})
    message(FATAL_ERROR "no ${f}")
  endif()
endforeach()

execute_process(COMMAND unzip -Z1 ${BUILD}/${BASE}.zip OUTPUT_VARIABLE members
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" members "${members}")
list(REMOVE_ITEM members "")
set(wanted gyrandel.exe Gyrandel.htm README.md LICENSE)
if(NOT members STREQUAL wanted)
  message(FATAL_ERROR "the zip holds [${members}], not [${wanted}]")
endif()

file(READ ${BUILD}/SHA256SUMS sums)
foreach(f ${BASE}.zip ${BASE}.msi)
  file(SHA256 ${BUILD}/${f} sum)
  string(FIND "${sums}" "${sum}  ${f}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "SHA256SUMS has no line '${sum}  ${f}'")
  endif()
endforeach()
message(STATUS "packages checked: ${BASE}.zip, ${BASE}.msi, SHA256SUMS")
