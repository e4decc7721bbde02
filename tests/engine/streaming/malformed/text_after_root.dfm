object Form1: TForm1
end
object Form2: TForm2
end
