# The layering rule, checked when the build is configured: a file may
# include only files of its own folder and of the folders below it. A wrong
# include stops the configuration with the file and the include named.
set(TOLVANE_LAYERS board eval search notation analysis book game engine tools protocol app)
set(layer_board board)
set(layer_eval eval board)
set(layer_search search eval board)
set(layer_notation notation board)
set(layer_analysis analysis search eval notation board)
set(layer_book book notation board)
set(layer_game game search eval book notation board)
set(layer_engine engine ${layer_game})
set(layer_tools tools analysis ${layer_engine})
set(layer_protocol protocol ${layer_tools})
set(layer_app ${TOLVANE_LAYERS})

set(layer_violations "")
foreach(layer ${TOLVANE_LAYERS})
  file(GLOB layer_files RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/${layer}/*.cpp ${PROJECT_SOURCE_DIR}/${layer}/*.h)
  foreach(file ${layer_files})
    # Re-run the configuration when the file changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${file})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" folder "${line}")
      if(NOT folder IN_LIST layer_${layer})
        string(APPEND layer_violations "\n  ${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(layer_violations)
  message(FATAL_ERROR "Includes against the layering (a folder includes only itself and the folders below it):"
    "${layer_violations}")
endif()
