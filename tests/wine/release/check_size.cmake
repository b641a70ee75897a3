# cmake -DFILE=<exe> -DLIMIT=<bytes> -P check_size.cmake: fails when FILE is larger than LIMIT.
file(SIZE "${FILE}" size)
message(STATUS "${FILE}: ${size} bytes (bound ${LIMIT})")
if(size GREATER LIMIT)
  message(FATAL_ERROR "${FILE} has grown to ${size} bytes, past the bound of ${LIMIT}")
endif()
