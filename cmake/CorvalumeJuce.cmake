# JUCE modules are compiled once per use into a static library. Project
# libraries that call JUCE take only its include paths and definitions
# (corvalume_juce_*_headers), so the final binary decides which compiled copy
# of the modules it links: the plug-in its own, a test the static library.

set(CORVALUME_JUCE_DEFINITIONS
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=0)

# corvalume_juce_dsp: juce_core, juce_audio_basics, juce_audio_formats, juce_dsp.
add_library(corvalume_juce_dsp STATIC)
target_link_libraries(corvalume_juce_dsp
    PRIVATE juce::juce_dsp
    PUBLIC juce::juce_recommended_config_flags)
target_compile_definitions(corvalume_juce_dsp PUBLIC ${CORVALUME_JUCE_DEFINITIONS})
add_library(corvalume_juce_dsp_headers INTERFACE)
target_include_directories(corvalume_juce_dsp_headers SYSTEM INTERFACE
    $<TARGET_PROPERTY:corvalume_juce_dsp,INCLUDE_DIRECTORIES>)
target_compile_definitions(corvalume_juce_dsp_headers INTERFACE
    $<TARGET_PROPERTY:corvalume_juce_dsp,COMPILE_DEFINITIONS>)
target_link_libraries(corvalume_juce_dsp_headers INTERFACE juce::juce_recommended_config_flags)
target_link_libraries(corvalume_juce_dsp INTERFACE ${CMAKE_DL_LIBS} pthread rt)

if(NOT CORVALUME_TSAN_ONLY)
# corvalume_juce_plugin: everything the processor and editor use, for tests
# that drive them outside a host.
add_library(corvalume_juce_plugin STATIC)
target_link_libraries(corvalume_juce_plugin
    PRIVATE juce::juce_audio_processors juce::juce_audio_utils juce::juce_dsp
    PUBLIC juce::juce_recommended_config_flags)
target_compile_definitions(corvalume_juce_plugin PUBLIC ${CORVALUME_JUCE_DEFINITIONS})
add_library(corvalume_juce_plugin_headers INTERFACE)
target_include_directories(corvalume_juce_plugin_headers SYSTEM INTERFACE
    $<TARGET_PROPERTY:corvalume_juce_plugin,INCLUDE_DIRECTORIES>)
target_compile_definitions(corvalume_juce_plugin_headers INTERFACE
    $<TARGET_PROPERTY:corvalume_juce_plugin,COMPILE_DEFINITIONS>)
target_link_libraries(corvalume_juce_plugin_headers INTERFACE juce::juce_recommended_config_flags)
# Debian's JUCE decodes images with the system's libpng and libjpeg; its own
# targets link them (juce::pkgconfig_JUCE_IMG_LINUX_DEPS), a plain library must.
target_link_libraries(corvalume_juce_plugin INTERFACE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
