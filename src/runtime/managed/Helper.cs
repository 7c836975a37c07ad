namespace org.orvane.net
{
    // Result holder: the .NET type name and the text of a result.
    class Helper
    {
        private string value;
        private string type;

        public Helper() { }

        public string getValue() { return value; }
        public string getType() { return type; }
        public void setValue(string v) { value = v; }
        public void setType(string t) { type = t; }
    }
}
