# How every final binary (the plug-in, tests, benchmarks, the fuzzer) links
# the project's libraries, and how a test executable is added.

# The project's static libraries, from the top layer down. A binary links the
# library of the highest layer it uses and every one below it, searched as one
# group together with a compiled JUCE, so that the order on the link line
# never matters. A new library is added here, once.
set(CORVALUME_LIBRARIES
    corvalume_editor
    corvalume_processor
    corvalume_files
    corvalume_engine
    corvalume_spectral
    corvalume_kernels)

# corvalume_link(<target> <top library> [JUCE <compiled JUCE>])
# Links <target> with <top library>, the libraries below it and, when given,
# a compiled copy of JUCE (a library made by corvalume_add_juce_library, or
# the plug-in's shared code), all in one group.
function(corvalume_link target top)
    cmake_parse_arguments(arg "" "JUCE" "" ${ARGN})
    list(FIND CORVALUME_LIBRARIES ${top} first)
    if(first EQUAL -1)
        message(FATAL_ERROR "corvalume_link: ${top} is not one of CORVALUME_LIBRARIES")
    endif()
    list(SUBLIST CORVALUME_LIBRARIES ${first} -1 group)
    if(arg_JUCE)
        list(APPEND group ${arg_JUCE})
        if(TARGET ${arg_JUCE}_headers)
            target_link_libraries(${target} PRIVATE ${arg_JUCE}_headers)
        endif()
    endif()
    list(JOIN group "," members)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${members}>")
endfunction()

# corvalume_add_test(<name> LAYER <kernels|engine|plugin|editor>
#                    SOURCES <files...>
#                    [LINK <top library> [JUCE <compiled JUCE>]]
#                    [MAIN gtest|home|juce|own] [LIBRARIES <more...>] [TIMEOUT <seconds>])
# A GoogleTest executable with the project's warnings, a main (GoogleTest's,
# one with a temporary HOME, one with JUCE's message manager and a temporary
# HOME, or its own among the sources), its tests discovered into ctest and labelled with their layer,
# so that `ctest -L <layer>` runs them.
function(corvalume_add_test name)
    cmake_parse_arguments(arg "" "LAYER;LINK;JUCE;MAIN;TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT arg_LAYER)
        message(FATAL_ERROR "corvalume_add_test: ${name} needs a LAYER")
    endif()

    add_executable(${name} ${arg_SOURCES})
    if(arg_LINK)
        corvalume_link(${name} ${arg_LINK} JUCE ${arg_JUCE})
    endif()

    if(NOT arg_MAIN OR arg_MAIN STREQUAL "gtest")
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    elseif(arg_MAIN STREQUAL "home")
        target_link_libraries(${name} PRIVATE corvalume_home_test_main)
    elseif(arg_MAIN STREQUAL "juce")
        target_link_libraries(${name} PRIVATE corvalume_juce_test_main)
    elseif(NOT arg_MAIN STREQUAL "own")
        message(FATAL_ERROR "corvalume_add_test: MAIN is gtest, home, juce or own, not ${arg_MAIN}")
    endif()
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} corvalume_test_support corvalume_warnings GTest::gtest)

    set(properties LABELS ${arg_LAYER})
    if(arg_TIMEOUT)
        list(APPEND properties TIMEOUT ${arg_TIMEOUT})
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
