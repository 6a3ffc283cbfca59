# Precompiled headers: the standard library, Boost.Asio, nlohmann/json, GoogleTest and the Qt
# Widgets headers that nearly every source includes took a unit of the sanitizer build 11 of its
# 15 seconds of header reading, once per unity batch and test program. They are parsed once per
# group of targets that compile alike.
#
# A group is the targets with the same compile options that use Foundation, and the same of
# Qt Widgets, Qt Test (and its folder) and GoogleTest. GCC uses a precompiled header only where
# the definitions it was made with hold (-Winvalid-pch tells where not, and the headers are read as
# text): a target whose imported libraries define more, which cannot be seen from here, names a
# group of its own in its QUORVEL_PRECOMPILED_HEADER_GROUP property. Only GCC: clang stops at a
# precompiled header made with other definitions instead of reading the text. -DQUORVEL_PRECOMPILED_HEADERS=OFF
# reads every header as text (with -DQUORVEL_UNITY_BUILD=OFF, to check that a source includes
# what it uses).
option(QUORVEL_PRECOMPILED_HEADERS "Parse the most used headers once per group of targets" ON)

set(_QUORVEL_PCH_CORE
  <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
  <mutex> <optional> <set> <span> <stdexcept> <string> <string_view> <thread> <utility> <variant>
  <vector>
  <boost/asio/awaitable.hpp> <boost/asio/co_spawn.hpp> <boost/asio/detached.hpp>
  <boost/asio/io_context.hpp> <boost/asio/post.hpp>
  <nlohmann/json.hpp>)
set(_QUORVEL_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)
set(_QUORVEL_PCH_QT
  <QApplication> <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QMouseEvent> <QPainter>
  <QPainterPath> <QPointer> <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)

# Sets <out> to TRUE when <target> links <wanted>, directly or through the targets it links.
function(_quorvel_links target wanted out)
  set(pending ${target})
  set(visited "")
  while(pending)
    list(POP_FRONT pending current)
    if(current STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    # Imported targets are seen only in the folder that found them; they are matched by name.
    if(current IN_LIST visited OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND visited ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    get_target_property(type ${current} TYPE)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties LINK_LIBRARIES)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(linked ${current} ${property})
      if(linked)
        foreach(library IN LISTS linked)
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
          list(APPEND pending ${library})
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Gives <target> the precompiled header of its group. The first target of a group makes a target
# of its own for the header, compiled as the first is but with no sources and no dependencies, so
# that the group's targets wait for the header alone and not for each other or their libraries.
# (Qt's libraries ask for position-independent code.)
function(_quorvel_precompile target)
  _quorvel_links(${target} Foundation usesFoundation)
  if(NOT usesFoundation)
    return()
  endif()
  _quorvel_links(${target} Qt6::Widgets usesQt)
  _quorvel_links(${target} Qt6::Test usesQtTest)
  _quorvel_links(${target} GTest::gtest usesGTest)
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(ownGroup ${target} QUORVEL_PRECOMPILED_HEADER_GROUP)
  set(testFolder "")
  if(usesQtTest)
    # Qt Test defines the folder of the target's sources and build files.
    get_target_property(testFolder ${target} SOURCE_DIR)
  endif()
  string(MD5 group "${options}|${usesQt}|${usesQtTest}|${usesGTest}|${ownGroup}|${testFolder}")

  get_property(donor GLOBAL PROPERTY _QUORVEL_PCH_${group})
  if(NOT donor)
    get_property(count GLOBAL PROPERTY _QUORVEL_PCH_COUNT)
    if(NOT count)
      set(count 0)
    endif()
    set(donor QuorvelPrecompiledHeader${count})
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY _QUORVEL_PCH_COUNT ${count})
    set_property(GLOBAL PROPERTY _QUORVEL_PCH_${group} ${donor})

    set(source "${PROJECT_BINARY_DIR}/${donor}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiles the precompiled header of a group of targets alone.\n")
    add_library(${donor} OBJECT "${source}")
    # The first target's settings with those its libraries give it, but no dependency on them.
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
      POSITION_INDEPENDENT_CODE ${usesQt}
      COMPILE_OPTIONS "$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>"
      COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>"
      INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    set(headers ${_QUORVEL_PCH_CORE})
    if(usesGTest)
      list(APPEND headers ${_QUORVEL_PCH_GTEST})
    endif()
    if(usesQt)
      list(APPEND headers ${_QUORVEL_PCH_QT})
    endif()
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
  set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${donor})
endfunction()

# Gives every target of the project its group's precompiled header; called once, after the last
# target is made.
function(quorvel_precompiled_headers)
  if(QUORVEL_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    quorvel_compiled_targets(targets)
    foreach(target IN LISTS targets)
      _quorvel_precompile(${target})
    endforeach()
  endif()
endfunction()
