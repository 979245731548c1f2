#include "app/application.h"

int main(int argc, char **argv)
{
    return na::app::Run(argc, argv);
}
