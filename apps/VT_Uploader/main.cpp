// VT_Uploader: the tray tool that uploads the print queue to the claim exchange service.
#include <uploader/Program.h>

int main(int argc, char **argv)
{
    return uploader::RunUploader(argc, argv);
}
