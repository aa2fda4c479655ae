# JUCE modules are compiled once per use into a static library. Project
# libraries that call JUCE take only its include paths and definitions
# (<library>_headers), so the final binary decides which compiled copy of the
# modules it links: the plug-in its own, a test one of these libraries.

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

# corvalume_add_juce_library(<name> MODULES <juce::targets...>
#                            [DEFINITIONS <extra definitions...>] [LINK <libraries...>])
# Makes the static library <name> with the modules compiled in, and the
# interface library <name>_headers with their include paths and definitions.
function(corvalume_add_juce_library name)
    cmake_parse_arguments(arg "" "" "MODULES;DEFINITIONS;LINK" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${arg_MODULES}
        PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(${name} PUBLIC ${CORVALUME_JUCE_DEFINITIONS} ${arg_DEFINITIONS})
    if(arg_LINK)
        target_link_libraries(${name} INTERFACE ${arg_LINK})
    endif()

    add_library(${name}_headers INTERFACE)
    target_include_directories(${name}_headers SYSTEM INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name}_headers INTERFACE
        $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_link_libraries(${name}_headers INTERFACE juce::juce_recommended_config_flags)
endfunction()

# juce_core, juce_audio_basics, juce_audio_formats, juce_dsp: the engine's.
corvalume_add_juce_library(corvalume_juce_dsp
    MODULES juce::juce_dsp
    LINK ${CMAKE_DL_LIBS} pthread rt)

# Everything the processor and editor use, for tests that drive them outside
# a host. Debian's JUCE decodes images with the system's libpng and libjpeg;
# its own targets link them, a plain library must.
corvalume_add_juce_library(corvalume_juce_plugin
    MODULES juce::juce_audio_processors juce::juce_audio_utils juce::juce_dsp
    LINK juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
