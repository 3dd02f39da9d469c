# The command engine's test plug-ins: one that logs every call, and one variant without each of
# its five exports. They stay out of the runnable tree.
set(KIV_ENGINE_PLUGIN_DIR ${CMAKE_BINARY_DIR}/tests/plugins)
kiv_add_plugin(LogPlugin SOURCES tests/plugins/LogPlugin.cpp DIRECTORY ${KIV_ENGINE_PLUGIN_DIR})
add_dependencies(tavKivCore_tests LogPlugin)
foreach(missing INIT COMMAND EVENT RUBBER RESET)
    kiv_add_plugin(LogPluginNo${missing} SOURCES tests/plugins/LogPlugin.cpp
        DIRECTORY ${KIV_ENGINE_PLUGIN_DIR})
    target_compile_definitions(LogPluginNo${missing} PRIVATE LOG_NO_${missing})
    add_dependencies(tavKivCore_tests LogPluginNo${missing})
endforeach()
# One whose command runs out of memory half way.
kiv_add_plugin(HungryPlugin SOURCES tests/plugins/HungryPlugin.cpp
    DIRECTORY ${KIV_ENGINE_PLUGIN_DIR})
add_dependencies(tavKivCore_tests HungryPlugin)
target_compile_definitions(tavKivCore_tests PRIVATE
    KIV_ENGINE_PLUGIN_DIR="${KIV_ENGINE_PLUGIN_DIR}/")
