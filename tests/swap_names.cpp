// Another user racing a run: swaps two names of a folder with each other, one atomic exchange at a time,
// until killed. Usage: swap_names FOLDER A B (run as that user; tests/e2e/output_races.sh starts it).
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: swap_names FOLDER A B\n");
        return 2;
    }
    int folder = open(argv[1], O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || renameat2(folder, argv[2], folder, argv[3], RENAME_EXCHANGE) != 0) {
        perror("swap_names");
        return 1;
    }
    // each exchange leaves both names standing, so a run never finds one missing
    for (;;)
        renameat2(folder, argv[2], folder, argv[3], RENAME_EXCHANGE);
}
