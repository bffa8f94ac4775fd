// Helpers shared by the enemy behaviours and the director.
#include "game/enemy.h"

int32_t RandomBelow(int32_t n)
{
    // NextRandom() is never negative, so the remainder stays within 0..n-1.
    return NextRandom() % n;
}

int32_t RandomEntryY(void)
{
    return 50 + RandomBelow(410);
}

void LeaveAtLeftExit(Actor &enemy)
{
    if (enemy.x < LEFT_EXIT)
        enemy.alive = false;
}

Actor *CreateEnemy(Behaviour behaviour)
{
    int32_t slot = TakeRingSlot(enemies, &enemyCursor);
    if (slot < 0)
        return nullptr;
    // TakeRingSlot has set only alive; position, aux and hp keep the slot's old values until the
    // caller fills them.
    behaviours[slot] = behaviour;
    return &enemies[slot];
}
