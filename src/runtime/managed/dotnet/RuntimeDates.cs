using System;

namespace Bexil.Runtime
{
    // Calendar dates on .NET, which has System.DateOnly.
    static class RuntimeDates
    {
        internal static object FromDayNumber(int dayNumber) { return DateOnly.FromDayNumber(dayNumber); }

        internal static bool TryDayNumber(object o, out int dayNumber)
        {
            if (o is DateOnly)
            {
                dayNumber = ((DateOnly)o).DayNumber;
                return true;
            }
            dayNumber = 0;
            return false;
        }
    }
}
