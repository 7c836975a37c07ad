package org.orvane.net.host;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.TimeUnit;

/**
 * Starts the bridge, then asks this JVM for a thread dump with SIGQUIT and
 * through jcmd (whose attach starts with SIGQUIT too). Prints what jcmd said.
 */
public final class SigquitMain {
    public static void main(String[] args) throws Exception {
        System.out.println("<<started>>" + Faults.roundTrip("before the dump"));
        String pid = Long.toString(ProcessHandle.current().pid());
        new ProcessBuilder("kill", "-QUIT", pid).inheritIO().start().waitFor(10, TimeUnit.SECONDS);
        Thread.sleep(2000);
        String jcmd = new File(System.getProperty("java.home"), "bin/jcmd").getPath();
        Process p = new ProcessBuilder(jcmd, pid, "Thread.print").redirectErrorStream(true).start();
        byte[] out = p.getInputStream().readAllBytes();
        boolean done = p.waitFor(60, TimeUnit.SECONDS);
        String text = new String(out, StandardCharsets.UTF_8);
        System.err.println("<<jcmd>>" + (done ? p.exitValue() : -1) + " " + text.contains("Full thread dump OpenJDK"));
        System.out.println("<<after>>" + Faults.roundTrip("after the dump"));
    }
}
