# The style catalogue is data (resources/style/KQFlatSettings.txt); the build turns it into
# the class KQFlatSettingsCatalogue, regenerated whenever the table or the generator changes.
function(zelvaro_style_catalogue target)
  set(table ${CMAKE_SOURCE_DIR}/resources/style/KQFlatSettings.txt)
  set(script ${CMAKE_SOURCE_DIR}/cmake/GenerateStyleCatalogue.cmake)
  set(dir ${CMAKE_BINARY_DIR}/generated)
  set(header ${dir}/kit/style/KQFlatSettingsCatalogue.h)
  set(source ${dir}/kit/style/KQFlatSettingsCatalogue.cpp)
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${table} -DHEADER=${header} -DSOURCE=${source} -P ${script}
    DEPENDS ${table} ${script}
    COMMENT "Generating the style catalogue"
    VERBATIM)
  set_source_files_properties(${header} ${source} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${header} ${source})
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
