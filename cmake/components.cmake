# How a library of this project is put together, so that a new source file, dialog
# template or test needs no change to the build.

# marldex_library(NAME [LINK libs...] [EXCLUDE sources...]): NAME's sources are every .cpp
# below NAME/ (except dll_main.cpp and the EXCLUDE ones, which a library of their own
# builds), its resources every .rc below NAME/, its exports NAME/NAME.def. Builds
#   NAME_objects    the code, an object library,
#   NAME_resources  the shared resources (templates, strings),
#   NAME_static     the same code as a static library, for tests of internal routines,
#   NAME            the DLL: code, dll_main.cpp, resources and the .def.
function(marldex_library name)
    cmake_parse_arguments(ARG "" "" "LINK;EXCLUDE" ${ARGN})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/dll_main\\.cpp$")
    if(ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${ARG_EXCLUDE})
    endif()
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${dir}/*.rc)

    add_library(${name}_objects OBJECT ${sources})
    target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR}/include ${dir})
    target_compile_options(${name}_objects PRIVATE ${MARLDEX_WARNINGS})
    target_link_libraries(${name}_objects PUBLIC ${ARG_LINK})

    add_library(${name}_static STATIC $<TARGET_OBJECTS:${name}_objects>)
    target_link_libraries(${name}_static PUBLIC ${name}_objects)

    set(dll_sources $<TARGET_OBJECTS:${name}_objects> ${dir}/${name}.def)
    if(resources)
        add_library(${name}_resources OBJECT ${resources})
        target_include_directories(${name}_resources PRIVATE ${PROJECT_SOURCE_DIR}/include ${dir})
        list(APPEND dll_sources $<TARGET_OBJECTS:${name}_resources>)
    endif()
    file(GLOB_RECURSE found ${dir}/dll_main.cpp)
    list(APPEND dll_sources ${found})

    add_library(${name} SHARED ${dll_sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/include ${dir})
    target_compile_options(${name} PRIVATE ${MARLDEX_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_LINK})
    # 32-bit Windows: the exports are stdcall names without their @N, which an import
    # library cannot match, so programs link to the DLL itself, where ld matches NAME@N
    # to NAME.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        add_custom_command(TARGET ${name} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${name}> $<TARGET_LINKER_FILE:${name}>)
    endif()
endfunction()
