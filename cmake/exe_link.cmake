# How gyrandel.exe is linked, for the exe and for the Windows tests of the program's own code, so
# that a test runs the code the exe runs: link-time optimisation as one unit, and the quiet
# terminate handler in place of the runtime's (app/quiet_terminate.cpp).
function(gyrandel_link_as_exe target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/quiet_terminate.cpp)
  if(MINGW)
    target_link_options(${target} PRIVATE
                        -Wl,--wrap=_ZN9__gnu_cxx27__verbose_terminate_handlerEv
                        $<$<CONFIG:MinSizeRel>:-flto=4>
                        # One unit for the whole program: nothing is kept twice across partitions.
                        $<$<CONFIG:MinSizeRel>:-flto-partition=one>)
  endif()
endfunction()
