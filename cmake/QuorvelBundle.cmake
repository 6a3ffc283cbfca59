# The staged bundle mirrors what `cmake --install` writes:
#   Quorvel/Info.json, Quorvel/bin/, Quorvel/share/,
#   Quorvel/helper/Quorvel Helper/{Info.json,bin/}
set(QUORVEL_STAGED_BUNDLE "${CMAKE_BINARY_DIR}/bundle/Quorvel")
set(QUORVEL_HELPER_BUNDLE_DIR "helper/Quorvel Helper")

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

  install(FILES "${QUORVEL_STAGED_BUNDLE}/Info.json" DESTINATION Quorvel)
  install(FILES "${QUORVEL_STAGED_BUNDLE}/${QUORVEL_HELPER_BUNDLE_DIR}/Info.json"
          DESTINATION "Quorvel/${QUORVEL_HELPER_BUNDLE_DIR}")
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/share/" DESTINATION Quorvel/share)
endfunction()
