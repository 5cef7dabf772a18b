# How a tool becomes a program: its icon, its Windows resources and its program folder.

# Each tool has a program folder, which it reads and writes beside its executable. On Linux
# each has its own, lib/zebrik/TOOL/, which the launchers in bin/ find (see packaging/); on
# Windows the three share the installation folder with the libraries they load.
include(GNUInstallDirs)
set(ZEBRIK_PROGRAM_DIR lib/zebrik)

function(zebrik_program_folder tool result)
    if(WIN32)
        set(${result} . PARENT_SCOPE)
    else()
        set(${result} ${ZEBRIK_PROGRAM_DIR}/${tool} PARENT_SCOPE)
    endif()
endfunction()

# Puts the PNG sizes of the tool's icon `id` (org.zebrik.Ombrasco) into the library's Qt
# resources, under :/icons/SIZE/apps/, where runtime::toolIcon() finds them.
function(zebrik_add_tool_icon target id)
    set(hicolor ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor)
    set(files)
    foreach(size 16 24 32 48 64 128 256)
        list(APPEND files ${hicolor}/${size}x${size}/apps/${id}.png)
    endforeach()
    qt_add_resources(${target} ${target}_icon PREFIX /icons BASE ${hicolor} FILES ${files})
endfunction()

# On Windows, gives the program its icon, which Explorer and the task bar show, its
# version information and its application manifest (Debian's mingw-w64 links no manifest
# of its own: its gcc has no default-manifest.o, so the program holds this one only).
function(zebrik_add_windows_resources target id description)
    if(NOT WIN32)
        return()
    endif()
    set(PROGRAM ${target})
    set(MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest)
    set(ICON ${PROJECT_SOURCE_DIR}/packaging/icons/${id}.ico)
    set(DESCRIPTION ${description})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
                                OBJECT_DEPENDS "${MANIFEST};${ICON}")
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
