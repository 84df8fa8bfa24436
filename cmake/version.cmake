# Every shipped binary carries the project's version (project() in CMakeLists.txt), the
# one the packages are named by.

# marldex_version_resource(TARGET DESCRIPTION): TARGET's version resource.
function(marldex_version_resource target description)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
        set(file_name ${target}.dll)
        set(file_type VFT_DLL)
    else()
        set(file_name ${target}.exe)
        set(file_type VFT_APP)
    endif()
    string(TOUPPER ${target} internal_name)
    set(rc ${CMAKE_BINARY_DIR}/version/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # What a program's --version prints.
    if(file_type STREQUAL "VFT_APP")
        target_compile_definitions(${target} PRIVATE MARLDEX_VERSION="${PROJECT_VERSION}")
    endif()
endfunction()
