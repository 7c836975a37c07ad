namespace Demo
{
    public class Calculator
    {
        public int Add(int a, int b) { return a + b; }
        public string Greet(string name) { return "Hello, " + name + ", from .NET"; }
        public double Half(double value) { return value / 2; }
        public decimal Total(decimal price, int quantity) { return price * quantity; }

        // The runtime this code runs on, as it describes itself ("Mono 6.8.0.105 ...", ".NET 10.0.12").
        public static string Runtime()
        {
            return System.Runtime.InteropServices.RuntimeInformation.FrameworkDescription;
        }
    }
}
