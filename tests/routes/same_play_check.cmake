# Plays the route tests that FILTER names in PROGRAM twice, once drawing the
# picture on Mesa's software renderer (ORVANE_ROUTE_PICTURE=1) and once as
# the route entries run, making none (support/NoPicture.cpp), both with the
# route trace on, and fails unless both plays trace the same play line for
# line and pass.
#   cmake -DPROGRAM=<route_tests> -DFILTER=<gtest filter> -P same_play_check.cmake
foreach(name PROGRAM FILTER)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

set(plays drawn blind)
set(drawn_env ORVANE_ROUTE_PICTURE=1)
set(drawn_name "the play drawing the picture")
set(blind_env --unset=ORVANE_ROUTE_PICTURE)
set(blind_name "the play without the picture")
foreach(p ${plays})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${${p}_env} ORVANE_TRACE_ROUTE=5 ${PROGRAM} --gtest_filter=${FILTER}
    OUTPUT_VARIABLE ${p}_out ERROR_VARIABLE ${p}_err RESULT_VARIABLE ${p}_status)
  # The trace's lines: "frame ..." of every fifth frame, "king ..." of the
  # king's fight.
  string(REGEX MATCHALL "\n(frame|king) [^\n]*" ${p}_lines "${${p}_out}")
  list(LENGTH ${p}_lines ${p}_count)
  if(${p}_count EQUAL 0)
    message(FATAL_ERROR "${${p}_name} traced nothing:\n${${p}_out}\n${${p}_err}")
  endif()
endforeach()

# Where the two plays part, if they do.
set(i 0)
while(i LESS drawn_count AND i LESS blind_count)
  list(GET drawn_lines ${i} a)
  list(GET blind_lines ${i} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "the plays part at traced line ${i}:\ndrawn:${a}\nwithout the picture:${b}")
  endif()
  math(EXPR i "${i} + 1")
endwhile()
if(NOT drawn_count EQUAL blind_count)
  message(FATAL_ERROR "${drawn_name} traced ${drawn_count} lines, ${blind_name} ${blind_count}")
endif()
foreach(p ${plays})
  if(NOT ${p}_status EQUAL 0)
    message(FATAL_ERROR "${${p}_name} failed (${${p}_status}):\n${${p}_out}\n${${p}_err}")
  endif()
endforeach()
string(REGEX MATCHALL " punching" punches "${drawn_lines}")
list(LENGTH punches n)
if(n EQUAL 0)
  message(FATAL_ERROR "the hero punched in no traced frame: the plays say nothing of the punch's hit frame")
endif()
message(STATUS "the same play with and without the picture: ${drawn_count} traced frames, ${n} of them punching")
