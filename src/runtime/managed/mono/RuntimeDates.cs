using System;

namespace Bexil.Runtime
{
    // Calendar dates on Mono, which has no System.DateOnly: a date arrives as
    // the DateTime of its midnight, of Kind Unspecified.
    static class RuntimeDates
    {
        const long TicksPerDay = 864000000000L;

        internal static object FromDayNumber(int dayNumber) { return new DateTime(dayNumber * TicksPerDay); }

        internal static bool TryDayNumber(object o, out int dayNumber)
        {
            dayNumber = 0;
            return false;
        }
    }
}
