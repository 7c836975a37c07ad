package org.orvane.net.bench;

import java.io.BufferedReader;
import java.io.DataInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.net.InetAddress;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * A client of bench/tcp/AddServer.cs: Add(int, int) as one request frame to
 * a separate .NET process on loopback, and its answer read back. The server
 * is started here, bounded in requests and seconds, and stopped by close().
 */
final class LoopbackAdd implements AutoCloseable {
    static final long MAX_REQUESTS = 50_000_000L;
    static final int MAX_SECONDS = 120;

    private final Process server;
    private final Socket socket;
    private final OutputStream out;
    private final DataInputStream in;
    private final byte[] request;

    LoopbackAdd(List<String> serverCommand) throws IOException {
        List<String> cmd = new java.util.ArrayList<>(serverCommand);
        cmd.add(Long.toString(MAX_REQUESTS));
        cmd.add(Integer.toString(MAX_SECONDS));
        server = new ProcessBuilder(cmd).redirectError(ProcessBuilder.Redirect.INHERIT)
                .redirectInput(new File("/dev/null")).start();
        try {
            BufferedReader lines = new BufferedReader(new InputStreamReader(server.getInputStream(), StandardCharsets.UTF_8));
            String first = lines.readLine();
            if (first == null || !first.startsWith("PORT ")) throw new IOException("AddServer did not start: " + first);
            socket = new Socket(InetAddress.getLoopbackAddress(), Integer.parseInt(first.substring(5).trim()));
            socket.setTcpNoDelay(true);
            out = socket.getOutputStream();
            in = new DataInputStream(socket.getInputStream());
        } catch (IOException | RuntimeException e) {
            server.destroyForcibly();
            throw e;
        }
        byte[] name = "Add".getBytes(StandardCharsets.UTF_8);
        request = new byte[4 + 1 + name.length + 8];
        putInt(request, 0, request.length - 4);
        request[4] = (byte) name.length;
        System.arraycopy(name, 0, request, 5, name.length);
    }

    /** a + b, computed by the server. */
    int add(int a, int b) {
        int at = request.length - 8;
        putInt(request, at, a);
        putInt(request, at + 4, b);
        try {
            out.write(request);
            int length = in.readInt();
            int status = in.readUnsignedByte();
            int result = in.readInt();
            if (length != 5 || status != 0) throw new IOException("bad answer: length " + length + ", status " + status);
            return result;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    @Override
    public void close() {
        try {
            socket.close(); // the server ends when its connection does
        } catch (IOException ignored) {
            // the server is stopped below either way
        }
        try {
            if (!server.waitFor(10, TimeUnit.SECONDS)) {
                server.destroyForcibly();
                server.waitFor(10, TimeUnit.SECONDS);
            }
        } catch (InterruptedException e) {
            server.destroyForcibly();
            Thread.currentThread().interrupt();
        }
    }

    private static void putInt(byte[] b, int at, int v) {
        b[at] = (byte) (v >>> 24);
        b[at + 1] = (byte) (v >>> 16);
        b[at + 2] = (byte) (v >>> 8);
        b[at + 3] = (byte) v;
    }
}
