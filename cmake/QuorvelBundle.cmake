# The staged bundle mirrors what `cmake --install` writes:
#   Quorvel/Info.json, Quorvel/bin/, Quorvel/share/,
#   Quorvel/helper/Quorvel Helper/{Info.json,bin/}
# The app's icon is one SVG under share/icons/hicolor/scalable/apps; the PNG sizes a desktop's icon
# theme asks for are drawn from it at build time into the staged share/icons/hicolor.
set(QUORVEL_STAGED_BUNDLE "${CMAKE_BINARY_DIR}/bundle/Quorvel")
set(QUORVEL_HELPER_BUNDLE_DIR "helper/Quorvel Helper")
set(QUORVEL_APP_ICON_SIZES 16 22 24 32 48 64 128 256 512)

function(quorvel_stage_bundle)
  set(QUORVEL_VERSION "${PROJECT_VERSION}")
  configure_file("${PROJECT_SOURCE_DIR}/bundle/Info.json.in"
                 "${QUORVEL_STAGED_BUNDLE}/Info.json" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/bundle/HelperInfo.json.in"
                 "${QUORVEL_STAGED_BUNDLE}/${QUORVEL_HELPER_BUNDLE_DIR}/Info.json" @ONLY)
  file(MAKE_DIRECTORY "${QUORVEL_STAGED_BUNDLE}/bin" "${QUORVEL_STAGED_BUNDLE}/${QUORVEL_HELPER_BUNDLE_DIR}/bin")

  # Resources are copied on every build so edits under share/ reach the staged bundle.
  add_custom_target(QuorvelResources ALL
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${PROJECT_SOURCE_DIR}/share" "${QUORVEL_STAGED_BUNDLE}/share"
    COMMENT "Staging bundle resources")

  find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Svg)
  add_executable(quorvel-icon-renderer "${PROJECT_SOURCE_DIR}/bundle/icon-renderer/IconRenderer.cpp")
  target_link_libraries(quorvel-icon-renderer PRIVATE Qt6::Gui Qt6::Svg)
  set(iconSource "${PROJECT_SOURCE_DIR}/share/icons/hicolor/scalable/apps/quorvel.svg")
  set(iconTheme "${QUORVEL_STAGED_BUNDLE}/share/icons/hicolor")
  set(iconFiles)
  foreach(size IN LISTS QUORVEL_APP_ICON_SIZES)
    list(APPEND iconFiles "${iconTheme}/${size}x${size}/apps/quorvel.png")
  endforeach()
  # Qt's own allocations at exit are no fault of the build.
  add_custom_command(OUTPUT ${iconFiles}
    COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
            "$<TARGET_FILE:quorvel-icon-renderer>" "${iconSource}" "${iconTheme}" quorvel ${QUORVEL_APP_ICON_SIZES}
    DEPENDS quorvel-icon-renderer "${iconSource}"
    COMMENT "Drawing the app's icon at its sizes")
  add_custom_target(QuorvelAppIcon ALL DEPENDS ${iconFiles})
  add_dependencies(QuorvelResources QuorvelAppIcon)

  install(FILES "${QUORVEL_STAGED_BUNDLE}/Info.json" DESTINATION Quorvel)
  install(FILES "${QUORVEL_STAGED_BUNDLE}/${QUORVEL_HELPER_BUNDLE_DIR}/Info.json"
          DESTINATION "Quorvel/${QUORVEL_HELPER_BUNDLE_DIR}")
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/share/" DESTINATION Quorvel/share)
  foreach(size IN LISTS QUORVEL_APP_ICON_SIZES)
    install(FILES "${iconTheme}/${size}x${size}/apps/quorvel.png" DESTINATION "Quorvel/share/icons/hicolor/${size}x${size}/apps")
  endforeach()
endfunction()
