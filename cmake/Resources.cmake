# embed_resource(target NAME file): links `file` into `target` as resource NAME.
# The target should be an OBJECT library or executable so the registration is kept.
function(embed_resource target name input)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/resource_${name}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DINPUT=${input} -DOUTPUT=${output}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
