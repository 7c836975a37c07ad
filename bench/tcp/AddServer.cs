// The comparator a user would otherwise pick: Add(int, int) served by a
// separate .NET process over a loopback TCP socket. Frames are
// length-prefixed and big-endian:
//   request:  int32 length, byte name length, name (UTF-8), int32 a, int32 b
//   response: int32 length (5), byte status (0 = ok, 1 = unknown name), int32 result
// Usage: AddServer.exe MAX_REQUESTS MAX_SECONDS. It listens on an ephemeral
// port of 127.0.0.1, prints "PORT <n>", serves one connection and exits when
// the client closes it, after MAX_REQUESTS requests, or after MAX_SECONDS.
using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;

namespace Bench
{
    public static class AddServer
    {
        static readonly Dictionary<string, Func<int, int, int>> Methods = new Dictionary<string, Func<int, int, int>>
        {
            { "Add", (a, b) => new Calc().Add(a, b) },
        };

        public static int Main(string[] args)
        {
            long maxRequests = long.Parse(args[0]);
            int maxSeconds = int.Parse(args[1]);
            var deadline = new Timer(_ => Environment.Exit(2), null, maxSeconds * 1000, Timeout.Infinite);
            var listener = new TcpListener(IPAddress.Loopback, 0);
            listener.Start();
            Console.WriteLine("PORT " + ((IPEndPoint)listener.LocalEndpoint).Port);
            Console.Out.Flush();
            using (TcpClient client = listener.AcceptTcpClient())
            {
                listener.Stop();
                client.NoDelay = true;
                Serve(client.GetStream(), maxRequests);
            }
            deadline.Dispose();
            return 0;
        }

        static void Serve(NetworkStream stream, long maxRequests)
        {
            byte[] request = new byte[300];
            byte[] response = new byte[9];
            for (long served = 0; served < maxRequests; served++)
            {
                if (!ReadFully(stream, request, 4)) return;
                int length = ReadInt(request, 0);
                if (length < 9 || length > request.Length) throw new InvalidDataException("bad frame length " + length);
                if (!ReadFully(stream, request, length)) return;
                int nameLength = request[0];
                if (nameLength + 9 != length) throw new InvalidDataException("bad name length " + nameLength);
                string name = Encoding.UTF8.GetString(request, 1, nameLength);
                int a = ReadInt(request, 1 + nameLength), b = ReadInt(request, 5 + nameLength);
                Func<int, int, int> method;
                bool found = Methods.TryGetValue(name, out method);
                WriteInt(response, 0, 5);
                response[4] = (byte)(found ? 0 : 1);
                WriteInt(response, 5, found ? method(a, b) : 0);
                stream.Write(response, 0, response.Length);
            }
        }

        static bool ReadFully(NetworkStream stream, byte[] buffer, int count)
        {
            for (int read = 0; read < count;)
            {
                int n = stream.Read(buffer, read, count - read);
                if (n <= 0)
                {
                    if (read == 0) return false;
                    throw new EndOfStreamException("frame cut short");
                }
                read += n;
            }
            return true;
        }

        static int ReadInt(byte[] b, int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; }

        static void WriteInt(byte[] b, int at, int v)
        {
            b[at] = (byte)(v >> 24);
            b[at + 1] = (byte)(v >> 16);
            b[at + 2] = (byte)(v >> 8);
            b[at + 3] = (byte)v;
        }
    }
}
