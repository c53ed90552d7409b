# cmake -Dpath=PATH -P exec_argument.cmake: prints PATH as the installed desktop entry's Exec
# names it.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/InstallSteps.cmake)
vlt_exec_argument("${path}" exec)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${exec}")
