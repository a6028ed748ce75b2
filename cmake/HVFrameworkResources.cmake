# Resources a framework carries in its own bundle.
#
#   hv_add_framework_resources(FRAMEWORK <framework> TARGET <target> [MADE_WITH_IMAGE] FILES files...)
#
# FILES are files of the build (made by a generator or copied from Resources/)
# that belong in <framework>.framework/Resources/. TARGET is created to make
# them and the framework's image depends on it, so a framework built in the
# build tree finds its resources too. MADE_WITH_IMAGE marks files drawn by a
# generator that links the framework itself: the image cannot wait for them,
# and TARGET is only part of the whole build. Every saver assembled afterwards
# copies the files into its copy of the framework (hv_framework_resources).
function(hv_add_framework_resources)
  cmake_parse_arguments(ARG "MADE_WITH_IMAGE" "FRAMEWORK;TARGET" "FILES" ${ARGN})
  if(NOT ARG_FRAMEWORK OR NOT ARG_TARGET OR NOT ARG_FILES)
    message(FATAL_ERROR "hv_add_framework_resources needs FRAMEWORK, TARGET and FILES")
  endif()
  set_property(GLOBAL APPEND PROPERTY HV_FRAMEWORK_RESOURCES_${ARG_FRAMEWORK} ${ARG_FILES})
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${ARG_FILES})
  if(NOT ARG_MADE_WITH_IMAGE)
    add_dependencies(${ARG_FRAMEWORK} ${ARG_TARGET})
  endif()
endfunction()

# The files registered so far for a framework's bundle, in `out`.
function(hv_framework_resources framework out)
  get_property(files GLOBAL PROPERTY HV_FRAMEWORK_RESOURCES_${framework})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The folder of the build tree that stands for a framework's resources when
# its image runs outside a bundle: <build>/Resources/<framework>.
function(hv_framework_resource_dir framework out)
  set(${out} ${CMAKE_BINARY_DIR}/Resources/${framework} PARENT_SCOPE)
endfunction()

# Copies the committed resources of a framework (Resources/<framework>/, with
# their subfolders such as <lang>.lproj) into its build-tree resource folder;
# the copies are listed in `out`, to be registered with the generated files.
function(hv_committed_framework_resources framework out)
  hv_framework_resource_dir(${framework} destination)
  set(source ${CMAKE_SOURCE_DIR}/Resources/${framework})
  file(GLOB_RECURSE committed CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
  set(copies "")
  foreach(relative ${committed})
    add_custom_command(OUTPUT ${destination}/${relative}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source}/${relative} ${destination}/${relative}
      DEPENDS ${source}/${relative}
      VERBATIM)
    list(APPEND copies ${destination}/${relative})
  endforeach()
  set(${out} ${copies} PARENT_SCOPE)
endfunction()
