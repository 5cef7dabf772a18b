#include "ticorda/TForm1.h"
#include "runtime/Application.h"

int main(int argc, char** argv)
{
    return runtime::runApplication<TForm1>(argc, argv);
}
