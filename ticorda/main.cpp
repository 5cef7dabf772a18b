/*
 * Starts the application with TForm1 and returns its exit code.
 */
#include "runtime/Application.h"
#include "ticorda/TForm1.h"

int main(int argc, char** argv)
{
    return runtime::runApplication<TForm1>(argc, argv);
}
