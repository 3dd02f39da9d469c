# One place for the flags every target of the project is built with.
function(kiv_target_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off)
    # The pool frees with the sized operator delete, which clang before 19 only declares when
    # asked to.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE -fsized-deallocation)
    endif()
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(KIV_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# Compiles a UTF-8 string table (resources/<module>/strings.txt) into target; the texts are
# registered under the module's name when the library is loaded and handed out as CP932.
function(kiv_add_string_table target module table)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(READ ${table} KIV_STRING_TABLE_TEXT)
    set(KIV_STRING_TABLE_MODULE ${module})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${module}_strings.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/StringTable.cpp.in ${out} @ONLY)
    target_sources(${target} PRIVATE ${out})
endfunction()

# Adds target to the build target tests-<label> of each label given, so that a stage running only
# the tests of a label builds those and what they need, not the whole tree.
function(kiv_build_with_label target)
    foreach(label IN LISTS ARGN)
        if(NOT TARGET tests-${label})
            add_custom_target(tests-${label})
        endif()
        add_dependencies(tests-${label} ${target})
    endforeach()
endfunction()

# A GoogleTest executable registered with CTest; ENVIRONMENT (VAR=value) is set for its tests,
# LABELS label them (the stage that runs them picks them by label).
function(kiv_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    kiv_target_flags(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # CTest runs each test (and the listing of the tests) in a home of its own, removed after it:
    # nothing a test does reaches the settings of whoever runs the suite.
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/RunInPrivateHome.sh)
    # A hung test fails after two minutes instead of stalling the whole run.
    set(properties PROPERTIES TIMEOUT 120)
    if(ARG_ENVIRONMENT)
        list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
        kiv_build_with_label(${name} ${ARG_LABELS})
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
        ${properties})
endfunction()

# A command plug-in: <Name>.so without the "lib" prefix, in the program folder, where the program
# loads it by the bare file name the command definition file gives. Without -fno-gnu-unique g++
# marks inline statics of exported classes STB_GNU_UNIQUE, dlclose then keeps the library loaded
# and a command's static state survives into its next start (clang never marks them so, and knows
# no such option); --no-undefined turns a function the program does not export into a link error
# instead of a refused dlopen at run time; --as-needed keeps tavObj, which tavKivCore brings
# along, out of the plug-in's needed libraries (a plug-in reaches the drawing model only through
# the program). LIBS are linked in as well (code shared by several plug-ins); DIRECTORY puts a
# test plug-in outside the runnable tree.
# DIALOGS are the plug-in's dialog templates: Qt Designer forms, each named by its numeric dialog
# id ("146.ui"), whose controls carry their numeric control ids in the dynamic int property "id"
# (buttons 1, 2 and 3 are OK, Cancel and the third end button). They are compiled into the
# plug-in as the table KivDialogTemplates (app/engine/dialog/KivDialogTemplates.h), the plug-in's
# one export besides its five Ex_ functions.
function(kiv_add_plugin name)
    cmake_parse_arguments(ARG "" "DIRECTORY" "SOURCES;LIBS;DIALOGS" ${ARGN})
    if(NOT ARG_DIRECTORY)
        set(ARG_DIRECTORY ${KIV_BIN_DIR})
        # Shipped in the program folder: the tests of the shipped definition file need it there.
        set_property(GLOBAL APPEND PROPERTY KIV_SHIPPED_PLUGINS ${name})
    endif()
    add_library(${name} MODULE ${ARG_SOURCES})
    kiv_target_flags(${name})
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
    target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--as-needed)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} tavKivCore tavBase)
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY ${ARG_DIRECTORY})
    if(ARG_DIALOGS)
        kiv_add_dialog_templates(${name} ${ARG_DIALOGS})
    endif()
endfunction()

# The table of kiv_add_plugin's DIALOGS: each form's bytes as a string literal, read when CMake
# configures (a changed form configures again).
function(kiv_add_dialog_templates target)
    set(entries "")
    foreach(form IN LISTS ARGN)
        get_filename_component(path ${form} ABSOLUTE)
        get_filename_component(id ${form} NAME_WE)
        if(NOT id MATCHES "^[1-9][0-9]*$")
            message(FATAL_ERROR "${target}: a dialog template is named by its dialog id: ${form}")
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
        file(READ ${path} hex HEX)
        string(LENGTH "${hex}" digits)
        math(EXPR size "${digits} / 2")
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
        # Sixteen bytes to a line of the literal.
        string(REPEAT "\\\\x.." 16 line)
        string(REGEX REPLACE "(${line})" "\\1\"\n        \"" bytes "${bytes}")
        string(APPEND entries "    {${id}, \"${bytes}\", ${size}},\n")
    endforeach()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_dialogs.cpp)
    file(CONFIGURE OUTPUT ${out} CONTENT
"// The dialog templates of ${target}, generated by kiv_add_plugin.
#include \"app/engine/dialog/KivDialogTemplates.h\"

extern \"C\" __attribute__((visibility(\"default\"))) const KivDialogTemplate KivDialogTemplates[] = {
${entries}    {0, nullptr, 0},
};
" @ONLY)
    target_sources(${target} PRIVATE ${out})
endfunction()
