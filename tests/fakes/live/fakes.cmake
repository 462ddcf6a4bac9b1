# Loopback stand-ins for the live service (web front, push server, test CA).
# Included by the live client's tests and its benchmark.
if(NOT TARGET velmo_fakes_live)
  add_library(velmo_fakes_live STATIC
    ${CMAKE_SOURCE_DIR}/tests/fakes/live/test_ca.cpp
    ${CMAKE_SOURCE_DIR}/tests/fakes/live/tls_listener.cpp
    ${CMAKE_SOURCE_DIR}/tests/fakes/live/web_front.cpp
    ${CMAKE_SOURCE_DIR}/tests/fakes/live/push_server.cpp
    ${CMAKE_SOURCE_DIR}/tests/fakes/live/push_frames.cpp
    ${CMAKE_SOURCE_DIR}/tests/fakes/live/tinyproxy.cpp)
  velmo_compile_in_batches(velmo_fakes_live)
  target_link_libraries(velmo_fakes_live PUBLIC Boost::headers OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB Threads::Threads)
endif()
