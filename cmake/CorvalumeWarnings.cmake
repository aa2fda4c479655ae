# Warnings for the project's own targets. No fast-math style flags anywhere:
# the engine relies on NaN and infinity checks.
add_library(corvalume_warnings INTERFACE)
target_compile_options(corvalume_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wno-unused-parameter)
