# The development settings and the signed update archive.
#
# Included from a CMakeLists.txt it defines dravik_dev_settings(), which adds the always-run target
# `dravik_dev_settings`. Run as a script (cmake -P) it does the work:
#   - the update signing key pair in the build folder (made once; never in the source tree),
#   - a request-signing key, 32 random lower-case hex characters, kept in the build folder,
#   - ${TREE}/settings.json with those values,
#   - ${TREE}/Dravik_main.zip packed from ${TREE}/assets/Dravik_main/ (rewritten only when its
#     contents change) and its Base64 signature ${TREE}/Dravik_main.zip.sig.

if(CMAKE_SCRIPT_MODE_FILE)
  foreach(v MODSIGN KEY_DIR TREE ASSET_HOST)
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "DevSettings.cmake: ${v} is not set")
    endif()
  endforeach()
  file(MAKE_DIRECTORY "${KEY_DIR}" "${TREE}")
  set(priv "${KEY_DIR}/update-signing.pem")
  set(pub "${KEY_DIR}/update-public.pem")
  set(reqkey "${KEY_DIR}/request-signing.key")

  if(NOT EXISTS "${priv}" OR NOT EXISTS "${pub}")
    execute_process(COMMAND "${MODSIGN}" keygen "${priv}" "${pub}" RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "modsign keygen failed")
    endif()
    message(STATUS "made the development update key pair in ${KEY_DIR}")
  endif()

  if(NOT EXISTS "${reqkey}")
    file(READ /dev/urandom bytes LIMIT 16 HEX)
    string(LENGTH "${bytes}" n)
    if(NOT n EQUAL 32)
      message(FATAL_ERROR "cannot read 16 random bytes")
    endif()
    file(WRITE "${reqkey}.tmp" "${bytes}\n")
    file(CHMOD "${reqkey}.tmp" PERMISSIONS OWNER_READ OWNER_WRITE)
    file(RENAME "${reqkey}.tmp" "${reqkey}")
  endif()
  file(READ "${reqkey}" request_key)
  string(STRIP "${request_key}" request_key)
  string(TOLOWER "${request_key}" request_key)

  execute_process(COMMAND "${MODSIGN}" pubkey "${pub}" RESULT_VARIABLE rc OUTPUT_VARIABLE public_key)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "modsign pubkey failed")
  endif()
  string(STRIP "${public_key}" public_key)

  set(json "{\n  \"requestSigningKey\": \"${request_key}\",\n  \"updatePublicKey\": \"${public_key}\",\n  \"analyticsKey\": \"DEVANALYTICS0000KEY0\",\n  \"assetHost\": \"${ASSET_HOST}\"\n}\n")
  set(settings "${TREE}/settings.json")
  set(old "")
  if(EXISTS "${settings}")
    file(READ "${settings}" old)
  endif()
  if(NOT old STREQUAL json)
    file(WRITE "${settings}.tmp" "${json}")
    file(RENAME "${settings}.tmp" "${settings}")
  endif()

  execute_process(COMMAND "${MODSIGN}" pack "${TREE}/assets/Dravik_main" "${TREE}/Dravik_main.zip" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "modsign pack failed")
  endif()
  execute_process(COMMAND "${MODSIGN}" sign "${priv}" "${TREE}/Dravik_main.zip" "${TREE}/Dravik_main.zip.sig"
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "modsign sign failed")
  endif()
  return()
endif()

set(DRAVIK_DEV_SETTINGS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# The target that keeps settings.json and the signed archive current; it runs at every build and
# changes files only when their contents change.
function(dravik_dev_settings)
  if(TARGET dravik_dev_settings)
    return()
  endif()
  add_custom_target(dravik_dev_settings ALL
    COMMAND ${CMAKE_COMMAND} -DMODSIGN=$<TARGET_FILE:modsign> -DKEY_DIR=${CMAKE_BINARY_DIR}/devkeys
            -DTREE=${DRAVIK_INSTALL_TREE} -DASSET_HOST=http://127.0.0.1:9001
            -P ${DRAVIK_DEV_SETTINGS_SCRIPT}
    BYPRODUCTS ${DRAVIK_INSTALL_TREE}/settings.json ${DRAVIK_INSTALL_TREE}/Dravik_main.zip
               ${DRAVIK_INSTALL_TREE}/Dravik_main.zip.sig
    COMMENT "Development settings and the signed update archive"
    VERBATIM)
  add_dependencies(dravik_dev_settings modsign)
  # The install tree's contents come from folders added later; wire them once all are known.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _dravik_dev_settings_wire)
endfunction()

function(_dravik_dev_settings_wire)
  # dravik_module_install places Dravik_main.so in the tree, so the archive carries the code.
  foreach(t dravik_assets Dravik_main dravik_module_install)
    if(TARGET ${t})
      add_dependencies(dravik_dev_settings ${t})
    endif()
  endforeach()
endfunction()
