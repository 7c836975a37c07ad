package org.orvane.net.host;

/**
 * Java recursion until StackOverflowError on threads that called the bridge
 * (the main thread, a thread with a small stack) and on one that had not;
 * each catches the error twice and then calls the bridge again. Prints one
 * line per thread.
 */
public final class JavaStackOverflowMain {
    // Calls the bridge first where asked, overflows twice, calls it again.
    static String overflowAndCall(String name, boolean callFirst) {
        if (callFirst && !Faults.roundTrip(name).equals(name)) return "first call failed";
        int caught = 0;
        for (int i = 0; i < 2; i++) {
            try {
                Faults.depth(0);
            } catch (StackOverflowError e) {
                caught++;
            }
        }
        return "caught " + caught + ", then " + Faults.roundTrip(name + " after");
    }

    public static void main(String[] args) throws Exception {
        System.out.println("<<main>>" + overflowAndCall("main", true));
        String[] results = new String[2];
        Thread small = new Thread(null, () -> results[0] = overflowAndCall("small", true), "small", 256 * 1024);
        Thread fresh = new Thread(() -> results[1] = overflowAndCall("fresh", false), "fresh");
        small.start();
        small.join();
        fresh.start();
        fresh.join();
        System.out.println("<<small>>" + results[0]);
        System.out.println("<<fresh>>" + results[1]);
    }
}
