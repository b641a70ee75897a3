# Each room (core/, toolkit/, ui/, ...) is one target, and a target sees the headers of the rooms
# it links and no others: an include that points up the layers fails to build.
#
# gyrandel_room(<target> <room> [PRIVATE]) gives <target> an include root of its own in the build
# tree, holding <room>/<header> for each of the room's headers: a one-line forward to the real
# file, so sources keep writing "core/x.h". A forward rather than a symbolic link: a link needs
# rights a Windows build (MinGW Makefiles) may not have. The list follows the room's headers as
# they come and go, checked again at every build.
function(gyrandel_room target room)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  set(source ${PROJECT_SOURCE_DIR}/${room})
  set(root ${CMAKE_BINARY_DIR}/rooms/${room})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
  file(GLOB stale RELATIVE ${root}/${room} ${root}/${room}/*.h)
  foreach(header ${stale})
    if(NOT header IN_LIST headers)
      file(REMOVE ${root}/${room}/${header})
    endif()
  endforeach()
  foreach(header ${headers})
    # Written only when it changes, so a configure run rebuilds nothing.
    file(CONFIGURE OUTPUT ${root}/${room}/${header} CONTENT "#include \"${source}/${header}\"\n"
         @ONLY)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
