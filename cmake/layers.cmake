# The folders of src/, one library each (dk_<folder>), declared bottom up with the folders
# each may use. A folder may use only folders declared before it, so the graph has no cycle;
# and only the folders it names, so a read-only folder such as check/ cannot start drawing
# menus of the browser tomorrow. The layering test (tests/layering_test.cpp) reads the same
# declarations (DK_LAYER_EDGES) and names every #include line of src/ outside them, and every
# declared use that no include needs any more.
set(DK_LAYERS "")
set(DK_LAYER_EDGES "")

# dk_folder(<folder> [USES <folder>...])
function(dk_folder folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  foreach(used ${arg_USES})
    if(NOT used IN_LIST DK_LAYERS)
      message(FATAL_ERROR "src/${folder} uses ${used}, which is not declared before it")
    endif()
  endforeach()
  set(DK_LAYERS ${DK_LAYERS} ${folder} PARENT_SCOPE)
  set(DK_USES_${folder} ${arg_USES} PARENT_SCOPE)
  string(REPLACE ";" " " uses "${arg_USES}")
  set(DK_LAYER_EDGES "${DK_LAYER_EDGES}${folder}:${uses}|" PARENT_SCOPE)
endfunction()

#         folder   the folders it may use
dk_folder(platform)
dk_folder(text     USES platform)
dk_folder(ui       USES text platform)
dk_folder(core     USES platform)
dk_folder(db       USES core text platform)
dk_folder(tools    USES db ui text platform)
dk_folder(mailops  USES db core ui text platform)
dk_folder(boards   USES db core ui text platform)
dk_folder(browser  USES boards mailops db core ui text platform)
dk_folder(check    USES boards db core text platform)
dk_folder(app      USES check browser boards mailops tools db core ui text platform)

# dk_layer(<folder> <sources>...): the folder's library, linked to the folders it uses.
function(dk_layer folder)
  if(NOT folder IN_LIST DK_LAYERS)
    message(FATAL_ERROR "src/${folder} is not declared in cmake/layers.cmake")
  endif()
  list(TRANSFORM DK_USES_${folder} PREPEND dk_ OUTPUT_VARIABLE libraries)
  if(ARGN)
    add_library(dk_${folder} STATIC ${ARGN})
    target_include_directories(dk_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(dk_${folder} PUBLIC ${libraries})
  else()
    # A folder of headers only.
    add_library(dk_${folder} INTERFACE)
    target_include_directories(dk_${folder} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(dk_${folder} INTERFACE ${libraries})
  endif()
endfunction()
