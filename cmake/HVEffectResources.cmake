# Images and sounds of the configured effects, made at build time by the
# generators in tools/EffectResources and carried in each effect's saver.
#
#   hv_add_effect_resource_generator(EFFECT <Effect> SOURCE <file> OUTPUTS relative-paths...)
#
# builds the generator <Effect>Resources from SOURCE (with the shared drawing
# and synthesis helpers) and runs it into <build>/Resources/<Effect>, where it
# writes exactly OUTPUTS (paths relative to that folder, subfolders allowed).
#
#   hv_add_effect_resources(<Effect>)
#
# after hv_add_effect(NAME <Effect>): copies those files into the saver's
# Contents/Resources with their relative paths (an effect that looks frames up
# in a subfolder, as Stonefly does in Ast_med.anim, finds them there); the
# saver's target waits for the copies.

function(hv_effect_resource_dir effect out)
  set(${out} ${CMAKE_BINARY_DIR}/Resources/${effect} PARENT_SCOPE)
endfunction()

function(hv_add_effect_resource_generator)
  cmake_parse_arguments(ARG "" "EFFECT;SOURCE" "OUTPUTS" ${ARGN})
  if(NOT ARG_EFFECT OR NOT ARG_SOURCE OR NOT ARG_OUTPUTS)
    message(FATAL_ERROR "hv_add_effect_resource_generator needs EFFECT, SOURCE and OUTPUTS")
  endif()
  hv_effect_resource_dir(${ARG_EFFECT} folder)
  set(generator ${ARG_EFFECT}Resources)
  add_executable(${generator} ${ARG_SOURCE})
  target_link_libraries(${generator} PRIVATE HVEffectResourceSupport)
  list(TRANSFORM ARG_OUTPUTS PREPEND ${folder}/ OUTPUT_VARIABLE files)
  add_custom_command(OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${generator} ${folder}
    DEPENDS ${generator}
    COMMENT "Making the ${ARG_EFFECT} images and sounds"
    VERBATIM)
  add_custom_target(${ARG_EFFECT}ResourceFiles ALL DEPENDS ${files})
  set_property(GLOBAL PROPERTY HV_EFFECT_RESOURCES_${ARG_EFFECT} ${ARG_OUTPUTS})
endfunction()

function(hv_add_effect_resources effect)
  get_property(relatives GLOBAL PROPERTY HV_EFFECT_RESOURCES_${effect})
  if(NOT relatives)
    message(FATAL_ERROR "no generator makes the resources of ${effect}")
  endif()
  hv_effect_resource_dir(${effect} folder)
  set(resources ${${effect}_SAVER_CONTENTS}/Resources)
  set(copies "")
  foreach(relative ${relatives})
    add_custom_command(OUTPUT ${resources}/${relative}
      COMMAND ${CMAKE_COMMAND} -E copy ${folder}/${relative} ${resources}/${relative}
      DEPENDS ${folder}/${relative} ${effect}ResourceFiles
      VERBATIM)
    list(APPEND copies ${resources}/${relative})
  endforeach()
  add_custom_target(${effect}SaverResources ALL DEPENDS ${copies})
  add_dependencies(${effect}Saver ${effect}SaverResources)
endfunction()
