# lumi_export_folder(TARGET FOLDER)
# Makes FOLDER the one include folder TARGET gives its users, as "<folder name>/Header.h": the
# build tree gets a folder of the target's own holding only a link named after FOLDER. A library
# then reaches the headers of the libraries it links and no others, so a lower floor cannot
# include a higher one's headers by accident.
function(lumi_export_folder target folder)
    get_filename_component(name ${folder} NAME)
    set(dir ${CMAKE_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${folder} ${dir}/${name} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL INTERFACE_LIBRARY)
        target_include_directories(${target} INTERFACE ${dir})
    else()
        target_include_directories(${target} PUBLIC ${dir})
    endif()
endfunction()
