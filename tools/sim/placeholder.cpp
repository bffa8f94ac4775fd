// Placeholder until the simulator lands.
int main(void)
{
    return 2;
}
